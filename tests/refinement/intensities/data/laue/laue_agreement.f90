! Expected lines of the Laue agreement tests: the factors of a six-reflection block formed
! from their definitions, with the listing lines of three of its reflections, and the
! correction file of three entries in ascending order of Lambda.
! gfortran laue_agreement.f90 -o a.out && ./a.out  (writes laue_agreement.out, correction_file.inf)
program laue_agreement
  implicit none
  real :: s, fo(3), g(3), sg(3), d, a, b, c, w, sumf, sumf2, rf2, rf2w, rf, chi2
  integer :: j
  s = 1.05
  fo = (/ 100.0, 60.0, 200.0 /)
  sg = (/ 5.0, 3.0, 8.0 /)
  g(1) = s * 90.0 * 1.1
  g(2) = s * 20.0 * 1.0 + s * 35.0 * 1.2
  g(3) = s * 210.0 * 0.9
  a = 0.0; b = 0.0; c = 0.0; w = 0.0
  sumf = 0.0; sumf2 = 0.0
  do j = 1, 3
    d = fo(j) - g(j)
    a = a + abs(sqrt(fo(j)) - sqrt(abs(g(j))))
    b = b + abs(d)
    c = c + d * d / sg(j)**2
    w = w + fo(j)**2 / sg(j)**2
    sumf = sumf + sqrt(fo(j))
    sumf2 = sumf2 + fo(j)
  end do
  rf2 = 100.0 * b / sumf2
  rf2w = 100.0 * sqrt(c / w)
  rf = 100.0 * a / sumf
  chi2 = c / (3 - 1)
  open(1, file='laue_agreement.out', status='replace')
  write(1, '(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)') 1, 1, 0, 0, 1, fo(1), g(1), 0.0, (fo(1) - g(1)) / sg(1), &
       1.1, '     ', 0.2, 1.0
  write(1, '(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)') 2, 1, 1, 0, 1, s * 20.0, 0.0, 1.0, '     ', 0.25, 1.1, '  '
  write(1, '(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)') 1, 2, 3, 0, 0, 50.0, 0.0, 0.0, 0.0, 1.0, ' Excl', 0.3, 1.3
  write(1, "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ " // &
       "' =>    RF  -factor : ',g10.3/' =>    Chi2(Intens): ',g10.3)") 1, rf2, rf2w, rf, chi2
  close(1)
  open(2, file='correction_file.inf', status='replace')
  write(2, '(a)') '   h   k   l      Lambda        Flux   Absorption   Efficiency   Extinction'
  write(2, '(3i4,5f12.5)') -2, 0, 4, 0.61234, 1.5, 0.98765, 0.5, 0.999
  write(2, '(3i4,5f12.5)') 1, 1, 0, 1.2, 123.45678, 1.0, 0.25, 0.75
  write(2, '(3i4,5f12.5)') 10, -11, 12, 2.75, 0.001, 0.5, 1.0, 1.0
  close(2)
end program laue_agreement
