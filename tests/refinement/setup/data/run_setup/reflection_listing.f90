! Lines of the reflection listing of the run set-up for one reflection (number 1, code 2,
! h k l = 1 -1 1, vector 1, multiplicity 3, columns 1.1 .. 1.6, HwL 0.01, HwG 0.02, eta 0.5)
! in the four layouts, each after its header and a blank line; then the initial magnetic
! form factors 1 - s^2 at s = 0.01 .. 1.00, ten to a line.
! gfortran reflection_listing.f90 -o listing && ./listing > reflection_listing.txt
program reflection_listing
  implicit none
  integer :: m
  real :: refs(6), ff(100)
  refs = (/ 1.1, 1.2, 1.3, 1.4, 1.5, 1.6 /)
  write(*,'(a)') "1No.  Code    H   K   L  IVK    Mult     Hw     2theta/TOF       L-factor       HwL" // &
                 "       HwG     ETA "
  write(*,'(a)') ""
  write(*,'(1x,2i4,3x,3i4,i5,i6,2f12.3,f14.4,3f8.3)') 1, 2, 1, -1, 1, 1, 3, refs(1:3), 0.01, 0.02, 0.5
  write(*,'(a)') "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor       HWL" // &
                 "       HWG     ETA "
  write(*,'(a)') ""
  write(*,'(1x,2i4,3x,3i4,i6,2f12.3,f14.4,3f8.3)') 1, 2, 1, -1, 1, 3, refs(1:3), 0.01, 0.02, 0.5
  write(*,'(a)') "(1No.  Code    H   K   L  IVK    Mult      Hw      2theta/TOF       L-factor    d-spacing" // &
                 "      TOF_alpha      TOF_Beta"
  write(*,'(a)') ""
  write(*,'(1x,2i4,3x,3i4,i6,i5,2f12.3,4f14.4)') 1, 2, 1, -1, 1, 1, 3, refs
  write(*,'(a)') "1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor    d-spacing" // &
                 "      TOF_alpha      TOF_Beta"
  write(*,'(a)') ""
  write(*,'(1x,2i4,3x,3i4,i6,2f12.3,4f14.4)') 1, 2, 1, -1, 1, 3, refs
  do m = 1, 100
    ff(m) = 1.0 - (0.01 * m)**2
  end do
  write(*,'(10f12.5)') ff
end program reflection_listing
