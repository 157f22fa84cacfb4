! Expected lines of the intensity agreement tests, written with the same formats and values.
! Build and run from this directory: gfortran expected_lines.f90 -o /tmp/ia && /tmp/ia
program expected_lines
  implicit none
  real :: fo(3), sg(3), ff(3), co(3), s(3), ical(3), d(3), z(6)
  integer :: h(3), k(3), l(3), ic(3), j
  character(len=5) :: mk(3)
  real(8) :: a, b, c, f2w, sf, sf2, rf2, rf2w, rf, chi2
  z = 0.0
  h = (/1, 0, 0/); k = (/0, 2, 0/); l = (/0, 0, 3/)
  ic = (/1, 1, 0/)
  fo = (/95.0, 30.0, 12.0/); sg = (/5.0, 3.0, 2.0/)
  ff = (/50.0, 20.0, 0.0/); co = (/0.9, 1.0, 1.0/); s = (/0.1, 0.2, 0.3/)
  ical = (/2.0*0.9*50.0, 2.0*1.0*20.0, 0.0/)
  d = (/1.0, -10.0/3.0, 0.0/)
  mk = (/'     ', '     ', ' Excl'/)

  open(7, file='final_listing.txt', status='replace')
  write(7, '(A,/,A,A,A,A)') ' => F2cal= scale*Corr*F2', &
       '   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)', &
       '     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr', &
       '    RMsFx       IMsFx       RMsFy       IMsFy       RMsFz       IMsFz', &
       '         RMiVx       IMiVx       RMiVy       IMiVy       RMiVz       IMiVz'
  do j = 1, 3
    write(7, '(4I4,I6,2F13.4,2F14.4,F12.5,A,2F14.5,2X,6F12.5,2X,6F12.5)') h(j), k(j), l(j), 0, ic(j), &
         fo(j), ical(j), 0.0, d(j), co(j), mk(j), s(j), 0.0, z, z
  end do

  a = abs(sqrt(95d0) - sqrt(90d0)) + abs(sqrt(30d0) - sqrt(40d0))
  b = 15d0
  c = 1d0 + 100d0/9d0
  f2w = 95d0**2/25d0 + 900d0/9d0
  sf2 = 125d0
  sf = sqrt(95d0) + sqrt(30d0)
  rf2 = 100d0*b/sf2; rf = 100d0*a/sf; rf2w = 100d0*sqrt(c/f2w); chi2 = c/2d0
  open(8, file='final_summary.txt', status='replace')
  write(7, '(/,A)') '     -----------------------------------------------------'
  write(7, '(A,I3)') '     R-Factors and Chi2 for Integrated Intensity Pattern #', 1
  write(7, '(A)') '     -----------------------------------------------------'
  write(8, '(/,A)') '     -----------------------------------------------------'
  write(8, '(A,I3)') '     R-Factors and Chi2 for Integrated Intensity Pattern #', 1
  write(8, '(A)') '     -----------------------------------------------------'
  write(8, "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ ' =>    RF  -factor : ',g10.3/"// &
       "' =>    Chi2(Intens): ',g10.3)") 1, real(rf2), real(rf2w), real(rf), real(chi2)
  write(7, "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ ' =>    RF  -factor : ',g10.3/"// &
       "' =>    Chi2(Intens): ',g10.3)") 1, real(rf2), real(rf2w), real(rf), real(chi2)
  close(7); close(8)

  open(9, file='final_bad_refl.txt', status='replace')
  write(9, '(A,/,A)') '  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)', &
       '  ------------------------------------------------------------'
  write(9, '(A,A)') '  => RCF-file:', 'job.rcf'
  write(9, '(A,/,A)') '  => F2cal= scale*Corr*F2', '   h   k   l ivk   cod      F2obs         F2cal       Dif/sig   '
  do j = 1, 2
    write(9, '(4I4,I6,2F13.4,F14.4)') h(j), k(j), l(j), 0, ic(j), fo(j), ical(j), d(j)
  end do
  close(9)

  open(10, file='final_profile.txt', status='replace')
  write(10, '(A)') 'Test job'
  write(10, '(A,A)') ' Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv', &
       '        Additional information            '
  do j = 1, 2
    write(10, '(F12.5,4F12.2,3I4,I5,A)') s(j), fo(j), ical(j), sg(j), d(j), h(j), k(j), l(j), 0, ''
  end do
  close(10)

  ! Simulated intensity files: a phase with one propagation vector, then a phase without.
  open(15, file='simulated_vectors.txt', status='replace')
  write(15, '(A)') 'Test job'
  write(15, '(A)') '(4i4,2f13.4,i3,4f8.4)'
  write(15, '(A)') '!  Lambda  Itypdata  iPow '
  write(15, '(F8.4,2I8)') 0.8400, 0, 0
  write(15, '(I5)') 1
  write(15, '(I5,3F10.5)') 1, 0.5, 0.0, 0.0
  write(15, '(A)') '!  h   k   l nvk      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)'
  write(15, '(4I4,2F13.4,I3,2F8.4)') 1, 0, 0, 0, 2.0*0.9*50.0, 0.1, 1, 0.9, 0.25
  write(15, '(4I4,2F13.4,I3,2F8.4)') 0, 1, 0, 1, 2.0*0.8*10.0, 0.1, 1, 0.8, 1.0
  close(15)
  open(15, file='simulated_second_phase.txt', status='replace')
  write(15, '(A)') 'Test job'
  write(15, '(A)') '(3i4,2f13.4,i3,4f8.4)'
  write(15, '(A)') '!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat '
  write(15, '(F8.4,2I8,2F10.5,I5)') 1.2, 0, 0, 0.95, -0.9, 1
  write(15, '(3F9.4)') 0.1, 0.2, 0.3
  write(15, '(3F9.4)') 0.4, 0.5, 0.6
  write(15, '(3F9.4)') 0.7, 0.8, 0.9
  write(15, '(A)') '!  h   k   l      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)'
  write(15, '(3I4,2F13.4,I3,2F8.4)') 2, 2, 0, 3.0*1.0*7.0, 0.1, 1, 1.0, 0.5
  close(15)

  ! A group of a powder-intensity phase (iPow 1): the member line with its free text, the
  ! closing lines; the closing reflection has a magnetic intensity and an interaction vector.
  open(7, file='group_listing.txt', status='replace')
  write(7, '(A,/,A,A,A,A)') ' => F2cal= scale*Corr*F2', &
       '   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)', &
       '     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr', &
       '    RMsFx       IMsFx       RMsFy       IMsFy       RMsFz       IMsFz', &
       '         RMiVx       IMiVx       RMiVy       IMiVy       RMiVz       IMiVz'
  write(7, '(4I4,I6,13X,F13.4,F14.4,14X,F12.5,A,2F14.5,2X,6F12.5,2X,6F12.5,2X,A)') 1, 0, 0, 0, 1, &
       30.0, 0.0, 1.0, '     ', 0.1, 0.0, z, z, '  twin A'
  write(7, '(4I4,I6,13X,F13.4,F14.4,14X,F12.5,A,2F14.5,2X,6F12.5,2X,6F12.5)') 2, 0, 0, 0, 1, &
       20.0, 4.0, 0.8, '     ', 0.2, 0.0, (/1.0, 0.5, 2.0, 0.0, 0.0, 0.0/), (/0.0, 0.0, 2.0, 0.0, 0.0, 0.0/)
  write(7, '(22X,2F13.4,14X,F14.4)') 60.0, 50.0, 2.0
  close(7)
end program expected_lines
