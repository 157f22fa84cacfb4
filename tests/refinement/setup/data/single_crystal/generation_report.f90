! The single-crystal generation report of a cubic phase (a = 4.1 A, P m -3 m) with a wavelength
! of 0.8 A over 2theta 0 to 60 degrees and a user dmin of 1.0 A, written with the listing's
! layouts; the unique reflections are counted here over h >= k >= l >= 0 with d >= dmin.
! gfortran generation_report.f90 -o g && ./g > generation_report.txt
program generation_report
  implicit none
  real :: lambda, a, dlim, smin, smax, dmax, dmin
  integer :: h, k, l, n
  lambda = 0.8
  a = 4.1
  dlim = 1.0
  smin = max(sin(0.0) / lambda, 0.001)
  smax = sin(30.0 * 3.14159265358979 / 180.0) / lambda
  dmax = 0.5 / smin
  write(*, '(a,f14.6,a)') ' => Generation of reflections limited by user to d > dmin: ', dlim, ' Angstroms'
  smax = min(smax, 0.5 / dlim)
  dmin = 0.5 / smax
  n = 0
  do h = 0, 10
    do k = 0, h
      do l = 0, k
        if (h*h + k*k + l*l == 0) cycle
        if (a / sqrt(real(h*h + k*k + l*l)) >= dmin) n = n + 1
      end do
    end do
  end do
  write(*, '(a)') ''
  write(*, '(a,a,a,i3)') ' => Laue symmetry ', 'm-3m ', ' will be used to generate HKL for pattern# ', 1
  write(*, '(a,f8.4,a,f8.4,a)') ' => Reflections generated between S(1/d)min:', 1.0/dmax, &
        ' A-1 and S(1/d)max:', 1.0/dmin, ' A-1'
  write(*, '(a,f8.4,a,f8.4,a)') ' =>                                    dmax:', dmax, &
        ' A   and      dmin:', dmin, ' A'
  write(*, '(a,i6)') ' => The number of primary reflections generated is: ', n
  write(*, '(a,f10.4)') ' => The maximum sinTheta/Lambda (gen.ref.) is: ', smax
  write(*, '(a,f10.4)') ' => The wavelength used for getting limits is: ', lambda
  write(*, '(a,i6)') ' => The final number of reflections is: ', n
end program generation_report
